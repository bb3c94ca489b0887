// A list widget that reports its resizing instead of laying itself out
// again; the view that holds it places its items.
#ifndef TAVELLO_WIDGETS_Z_LIST_WIDGET_H
#define TAVELLO_WIDGETS_Z_LIST_WIDGET_H

#include <QListWidget>

class ZListWidget : public QListWidget {
    Q_OBJECT

public:
    explicit ZListWidget(QWidget *parent = nullptr);

signals:
    void SizeChange();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

#endif
