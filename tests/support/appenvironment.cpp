// Every test process gets the program's fonts and Qt's Chinese translation
// as soon as its application object exists, before the first test builds a
// form: linked into every test by velmora_add_test.
#include "testsupport.h"

#include <QCoreApplication>

namespace {

void setUpTestEnvironment() { velmora::test::requireAppEnvironment(); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(setUpTestEnvironment)
