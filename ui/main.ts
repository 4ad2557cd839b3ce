// Entry point of the interface page. Until the application controller stands, the page
// shows a plain placeholder that proves the road from page to host and back.
import './appearance/base.css';
import { showPlaceholder } from './placeholder';

showPlaceholder(document.getElementById('app') ?? document.body);
