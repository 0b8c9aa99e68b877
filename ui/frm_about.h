#pragma once

#include "forms/forms.h"

// The About window: the maker's logo and the program's name.
class frm_About : public forms::Form {
public:
    frm_About();

private:
    void Command1_Click();

    forms::Button Command1{*this, "Command1"};
};
