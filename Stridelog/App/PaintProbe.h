#pragma once
// With timing marks on (Platform/TimingMarks.h), marks each frame a window
// puts on screen: "mark painted:<window> <microseconds>" once the paint
// events of one repaint have been handled and the window's image was handed
// to the X server; also "shown:", "exposed:" (the X server shows it) and
// "hidden:" for each window. The window is named by its object name, else
// its class.
// Not installed when timing is off, so ordinary runs pay nothing for it.
// Main thread.
class QApplication;

namespace stridelog {

// Installs the probe on the application when timing marks are on.
void installPaintProbe(QApplication& application);

} // namespace stridelog
