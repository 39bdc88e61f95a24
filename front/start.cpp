/*
 * Sets the program title and registers showing the title window as first handler.
 */
#include "front/start.h"

#include "front/form1.h"

namespace front {

void startProgram()
{
    auto& program = forms::Program::get();
    program.setTitle(QStringLiteral("Tolvaria"));
    program.start([] { form1().show(); });
}

} // namespace front
