// Entry point of the interface page: the base style sheet, then the controller with the
// features attached to it.
import './appearance/base.css';
import { boot } from './workspace/boot';

void boot(document.getElementById('app') ?? document.body);
