#include "forms/table.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace forms {

namespace {

// A mistyped name in a window's code is a fault of ours: stop at once, naming it.
[[noreturn]] void noControl(const FormDefinition& definition, std::string_view name)
{
    const std::string message = std::string(definition.name) + " has no control " + std::string(name) + "\n";
    std::fputs(message.c_str(), stderr);
    std::abort();
}

}  // namespace

std::size_t indexOf(const FormDefinition& definition, std::string_view name)
{
    for (std::size_t i = 0; i < definition.controls.size(); ++i)
        if (definition.controls[i].name == name)
            return i;
    noControl(definition, name);
}

}  // namespace forms
