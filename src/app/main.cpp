// Velmora Books: starts with the login dialog; the process ends when its
// last window closes.
#include "application.h"

#include "platform/appinfo.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/qtmessageboxes.h"

int main(int argc, char **argv)
{
    velmora::VelmoraApplication app(argc, argv);
    velmora::setUpApplication();
    velmora::QtMessageBoxes boxes;
    velmora::setMessageBoxes(&boxes);
    velmora::registerForms();
    velmora::forms().show(velmora::formName(velmora::kFrmLogin));
    const int rc = app.exec();
    velmora::setMessageBoxes(nullptr);
    return rc;
}
