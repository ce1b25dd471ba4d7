#pragma once

namespace glenvor::qt {

// A modal window the window manager minimised, or that a compositor hid
// without telling when another of the program's windows took the focus,
// would leave the program blocked with nothing on the screen to say why.
// From the first call on, every modal window of the program (the message
// dialogs, the colour dialog, the stock message boxes) comes straight back
// on top, restored and active, when it is minimised or when the focus goes
// to a window it blocks. A window of the modal's own (the help viewer)
// keeps the focus it is given. Calling it again does nothing more.
void GuardModalWindows();

}  // namespace glenvor::qt
