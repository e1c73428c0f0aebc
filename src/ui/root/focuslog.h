#pragma once

namespace jel {

// With JEL_LOG_FOCUS=1 in the environment, says on standard error what the keyboard focus is
// on each time it moves, as a screen reader names it ("Focus: button: Connect playlist"). For
// tracing keyboard paths and for tests that drive the program by keys alone. Call it before
// the interface is built, as a screen reader is there before it.
void logFocus();

} // namespace jel
