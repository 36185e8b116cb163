#pragma once
// Return and Enter press the focused button, as they do in the desktop's
// dialogs: Qt's toolkit buttons answer only Space (its push buttons answer
// Return only as dialogs' default buttons), and the program's painted
// buttons are toolkit buttons. Installed once on the application; a button
// that is a switch or a check box (checkable), opens a menu, is no push
// button in a support kit form with a default button (the form presses its
// default then, as a dialog does when the focus is on something that is no
// push button), or sits in a toolkit dialog (which presses its default
// button itself) is left to its own keys. Main thread.
namespace stridelog::ReturnPressesButtons {

// Idempotent.
void install();

} // namespace stridelog::ReturnPressesButtons
