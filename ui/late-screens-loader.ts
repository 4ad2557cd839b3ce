// The loader of the late screens' chunk (late-screens.ts), shared by the features that open
// those screens.

import { lateModule } from './core/late-module';

export const lateScreens = lateModule(() => import('./late-screens'));
