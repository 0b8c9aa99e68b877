#pragma once

#include "forms/forms.h"

// The formula window: what the charge velocity is, and v = i / (n e A).
class Frm_CVT : public forms::Form {
public:
    Frm_CVT();

private:
    void Command1_Click();

    forms::Button Command1{*this, "Command1"};
};
