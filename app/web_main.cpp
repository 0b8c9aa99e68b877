// Keldora in the browser: the same windows on the page's desktop.

#include "app/identity.h"
#include "forms/web/page.h"
#include "ui/frm_chargevelocity.h"

int main()
{
    forms::setApplicationTitle(keldora::kApplicationTitle);
    forms::startPage([] { forms::Show<Frm_ChargeVelocity>(); });
    return 0;
}
