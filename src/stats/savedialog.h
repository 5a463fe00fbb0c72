#pragma once
// The file dialog behind "保存图片…". Tests put a chooser of their own in its
// place, as they do with message boxes.
#include <QString>
#include <functional>

class QWidget;

namespace velmora::stats {

// Answers the path the user chose, or "" when the dialog was cancelled.
using SaveFileChooser = std::function<QString(QWidget *parent, const QString &suggestedPath)>;

// Installs `chooser`; an empty one restores the system's file dialog.
void setSaveFileChooser(SaveFileChooser chooser);
QString chooseSaveFile(QWidget *parent, const QString &suggestedPath);

} // namespace velmora::stats
