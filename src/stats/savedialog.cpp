#include "savedialog.h"

#include "statstexts.h"

#include "platform/quitguard.h"

#include <QFileDialog>

namespace velmora::stats {
namespace {

SaveFileChooser &installed()
{
    static SaveFileChooser chooser;
    return chooser;
}

} // namespace

void setSaveFileChooser(SaveFileChooser chooser) { installed() = std::move(chooser); }

QString chooseSaveFile(QWidget *parent, const QString &suggestedPath)
{
    if (installed())
        return installed()(parent, suggestedPath);
    // While the program ends, nothing is asked; a dialog that the quitting
    // ended answers 取消.
    if (quitRequested())
        return {};
    const QString path = QFileDialog::getSaveFileName(parent, QString::fromUtf16(kSaveTitle), suggestedPath,
                                                      QString::fromUtf16(kPngFilter));
    return quitRequested() ? QString() : path;
}

} // namespace velmora::stats
