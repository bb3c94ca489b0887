// A label that shows its text cut at the right with an ellipsis when it
// does not fit. The text is plain text (channel names and guide texts may
// hold "<" and "&").
#ifndef TAVELLO_WIDGETS_Z_ELIDE_LABEL_H
#define TAVELLO_WIDGETS_Z_ELIDE_LABEL_H

#include <QLabel>
#include <QString>

class ZElideLabel : public QLabel {
    Q_OBJECT

public:
    explicit ZElideLabel(QWidget *parent = nullptr);

    // Stores the full text only; it is shown at the next paint.
    void SetText(const QString &text);
    QString GetText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString fullText_;
};

#endif
