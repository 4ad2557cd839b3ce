// A style sheet imported as text (`import text from './x.css?inline'`); see scripts/build-ui.mjs.
declare module '*.css?inline' {
  const text: string;
  export default text;
}
