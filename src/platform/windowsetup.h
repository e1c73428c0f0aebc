#pragma once

class QWindow;

namespace jel {

// Brings the main window up as a normal 1280 × 820 window centred on the screen under the
// pointer, no smaller than 640 × 480, titled "JEL Player", then shows and focuses it.
void prepareWindow(QWindow &window);

} // namespace jel
