/*
 * Declares a form whose text boxes, list, labels and buttons are members tied to it by name, with
 * a private click handler for the list and for each button.
 */
#pragma once

#include "forms/forms.h"

// The main window: current, cross-section and material in, drift velocity out.
class Frm_ChargeVelocity : public forms::Form {
public:
    Frm_ChargeVelocity();

private:
    void Form_Load() override;
    void Combo1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

    // The Form base is built before these members, which then initialise in declaration order, so
    // each control receives a form whose base part already exists.
    forms::TextBox Txt_i{*this, "Txt_i"};
    forms::TextBox Txt_a{*this, "Txt_a"};
    forms::List Combo1{*this, "Combo1"};
    forms::Label Label10{*this, "Label10"};
    forms::Label Lbl_z{*this, "Lbl_z"};
    forms::Label Lbl_v{*this, "Lbl_v"};
    forms::Label Lbl_v2{*this, "Lbl_v2"};
    forms::Label Lbl_y{*this, "Lbl_y"};
    forms::Label Lbl_e{*this, "Lbl_e"};
    forms::Button Command1{*this, "Command1"};
    forms::Button Command2{*this, "Command2"};
    forms::Button Command3{*this, "Command3"};
    forms::Button Command4{*this, "Command4"};
    forms::Button Command5{*this, "Command5"};
};
