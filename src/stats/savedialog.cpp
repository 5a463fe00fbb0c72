#include "savedialog.h"

#include "statstexts.h"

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
    return QFileDialog::getSaveFileName(parent, QString::fromUtf16(kSaveTitle), suggestedPath,
                                        QString::fromUtf16(kPngFilter));
}

} // namespace velmora::stats
