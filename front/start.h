#pragma once

namespace front {

// Hands the program to the event loop with the title window as its first
// window. Call with the application object made, before its event loop.
void startProgram();

} // namespace front
