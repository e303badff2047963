#pragma once
namespace mendora {
// Installs the core services and the widget-based message boxes, file dialogs and desktop opener.
void installDefaultServices();
// Enter (Return or the keypad's Enter) on a focused button clicks it, in every window of the
// application, as Space does; and no text box takes a typed "^" (the statement files' field
// separator). Installed once; later calls do nothing.
void InstallEnterClicksFocusedButton();
// The application's palette: the text of a disabled box, list or label reads at 4.5:1 or more
// against its own grey background. Installed once; later calls do nothing.
void InstallLegibleDisabledText();
}
