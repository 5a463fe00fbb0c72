#pragma once
// The bar's two figures, the net total and the balance, each after its
// heading ("收支统计：", "结余："). A figure is never shown cut: one that
// does not fit its room grows, and the heading and figure after it move
// right together, as far as the bar allows; beyond that the figure is
// shortened visibly with "…" and its whole text is in its tooltip and
// accessible name. While the texts fit, every label keeps its designed
// place and width.
#include <QObject>
#include <QRect>
#include <QString>
#include <array>

class QLabel;
class QWidget;

namespace velmora::browser {

// Pixels throughout; the designed rectangles as the form was built.
struct FigureRowInput {
    QRect figure1, heading2, figure2;
    int need1 = 0, need2 = 0; // the whole texts' widths
    int limit = 0;            // the bar's usable right edge
    int gap = 0;              // kept between a grown figure and what follows
};

struct FigureRowPlace {
    int figure1Width = 0;
    int heading2Left = 0, figure2Left = 0, figure2Width = 0;
    int shown1 = 0, shown2 = 0; // room for each text; less than its need: shortened
};

FigureRowPlace placeFigures(const FigureRowInput &in);

// Keeps the labels of one bar placed as above whenever a figure's text or
// the bar's size changes.
class FigureRow : public QObject {
public:
    FigureRow(QWidget *bar, QLabel *figure1, QLabel *heading2, QLabel *figure2);
    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Figure {
        QLabel *label = nullptr;
        QRect design;
        QString whole; // the text the form gave it
        QString shown; // what it shows, the whole or shortened
    };
    void show(Figure &f, int left, int width, int room);
    QString wholeText(Figure &f) const;

    QWidget *bar_;
    Figure figure1_, figure2_;
    QLabel *heading2_;
    QRect heading2Design_;
};

} // namespace velmora::browser
