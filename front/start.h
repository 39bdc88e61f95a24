#pragma once

namespace front {

// Loads and shows the title window, the program's first. Call with the
// application object made, before its event loop runs.
void startProgram();

} // namespace front
