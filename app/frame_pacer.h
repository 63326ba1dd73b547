// Draws a window's frames no faster than its screen shows them. Where the display paces
// frames (vertical sync), handing a frame over already waits for the screen and the pacer
// never waits; where it does not (a virtual display, a remote desktop, drawing in software
// without sync), each of the style's short animations (a ripple's fade, a list's
// highlight) was drawn hundreds of times a second, every frame a repaint of the whole
// window, several cores' worth for nothing anyone could see.
#pragma once

class QQuickWindow;

namespace lanternmoth {

// For as long as `window` lives.
void paceFrames(QQuickWindow& window);

}  // namespace lanternmoth
