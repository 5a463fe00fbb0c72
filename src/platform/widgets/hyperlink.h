#pragma once
// A link label: shows a link text, opens its target when activated (click,
// or Enter/Space while it has the focus) and shows in its colour whether
// the link is new, has been followed, failed to open or is disabled.
#include <QColor>
#include <QLabel>
#include <QUrl>
#include <functional>

namespace velmora {

class HyperLink : public QLabel {
    Q_OBJECT
public:
    enum class Status { New, Visited, Error };
    using Opener = std::function<bool(const QUrl &)>;

    explicit HyperLink(QWidget *parent = nullptr);

    void setTarget(const QUrl &target) { target_ = target; }
    QUrl target() const { return target_; }

    void setUnderline(bool on);
    bool underline() const { return font().underline(); }

    void setNewLinkColour(const QColor &c) { newColour_ = c; refreshColour(); }
    void setVisitedLinkColour(const QColor &c) { visitedColour_ = c; refreshColour(); }
    void setErrorLinkColour(const QColor &c) { errorColour_ = c; refreshColour(); }
    void setDisabledLinkColour(const QColor &c) { disabledColour_ = c; refreshColour(); }
    QColor newLinkColour() const { return newColour_; }
    QColor visitedLinkColour() const { return visitedColour_; }
    QColor errorLinkColour() const { return errorColour_; }
    QColor disabledLinkColour() const { return disabledColour_; }

    Status status() const { return status_; }
    // The colour the text is drawn in now.
    QColor currentColour() const;

    // Opens the target through the opener; answers whether it opened. A
    // disabled link does nothing.
    bool follow();

    // Who opens targets. Defaults to QDesktopServices::openUrl; tests install
    // a recording one. An empty function restores the default.
    static void setOpener(Opener opener);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void refreshColour();

    QUrl target_;
    Status status_ = Status::New;
    bool pressed_ = false;
    QColor newColour_{0, 0, 255};
    QColor visitedColour_{128, 0, 128};
    QColor errorColour_{255, 0, 0};
    QColor disabledColour_{128, 128, 128};
};

} // namespace velmora
