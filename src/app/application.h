#pragma once
#include <QApplication>

namespace velmora {

// The program's QApplication: any error that escaped a handler's guard is
// still reported, and the program goes on running.
class VelmoraApplication : public QApplication {
public:
    VelmoraApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Title, version, fonts and Qt's translation: what every run (and every form test)
// sets up once.
void setUpApplication();

// Registers every form of the program under its name.
void registerForms();

} // namespace velmora
