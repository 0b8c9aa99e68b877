#include "forms/forms.h"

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

std::string& title()
{
    static std::string held;
    return held;
}

}  // namespace

void setApplicationTitle(std::string_view text)
{
    title() = std::string(text);
}

const std::string& applicationTitle()
{
    return title();
}

Form::Form(const FormDefinition& definition) : definition_(definition), window_(backend::make(*this)) {}

Form::~Form()
{
    if (window_)
        backend::release(*window_);
}

void Form::load()
{
    Form_Load();
    loaded_ = true;
    backend::show(*window_);
}

void Form::raise()
{
    if (window_)
        backend::raise(*window_);
}

void Unload(Form& window)
{
    if (window.window())
        backend::close(*window.window());
}

const Control& Form::row(std::string_view name) const
{
    return definition_.controls[indexOf(name)];
}

std::size_t Form::indexOf(std::string_view name) const
{
    return forms::indexOf(definition_, name);
}

std::size_t indexOf(const FormDefinition& definition, std::string_view name)
{
    for (std::size_t i = 0; i < definition.controls.size(); ++i)
        if (definition.controls[i].name == name)
            return i;
    noControl(definition, name);
}

}  // namespace forms
