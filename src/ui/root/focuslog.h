#pragma once

class QQuickWindow;

namespace jel {

// With JEL_LOG_FOCUS=1 in the environment, says on standard error what the keyboard focus is
// on each time it moves, as a screen reader would name it ("Focus: button: Connect playlist"),
// and when a page or dialog opens. For tracing keyboard paths and for tests that drive the
// program by keys alone.
void logFocus(QQuickWindow &window);

} // namespace jel
