// Public surface of the dialogs: the modal primitive, its forms and the list picker, with
// their style sheet.

import './dialogs.css';

export { showDialog, type DialogButton, type DialogFinish, type DialogHandle, type DialogOptions } from './dialog-core';
export { choiceBox, confirmBox, messageBody, messageBox, promptBox, type PromptOptions } from './dialog-forms';
export { FOCUSABLE_SELECTOR } from './dialog-focus';
export { filterItems, pickList, type PickItem, type PickListOptions, type PickerHandle } from './pick-list';
