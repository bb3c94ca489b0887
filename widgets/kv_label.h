// A label whose text scrolls as a marquee when it does not fit: while the
// marquee runs the label paints the full text itself, moving it 2 pixels to
// the left every 30 ms, and shows a blank of its own.
#ifndef TAVELLO_WIDGETS_KV_LABEL_H
#define TAVELLO_WIDGETS_KV_LABEL_H

#include <QLabel>
#include <QString>

class QTimer;

class KvLabel : public QLabel {
    Q_OBJECT

public:
    explicit KvLabel(QWidget *parent = nullptr);
    ~KvLabel() override;

    // The full text. Set while the marquee runs, a text that scrolls too
    // restarts the marquee at the left edge; one that does not stops it and
    // is shown at once.
    void SetText(const QString &text);
    QString GetText() const;
    // Clears the full text and the label's own text; a running marquee goes
    // on.
    void ClearText();
    // Scroll while the pointer is over the label.
    void SetScrollOnHover(bool scrollOnHover);
    // 0: scroll round only a text wider than the label; 1: scroll such a
    // text until its right end reaches the right edge, then stop; any other
    // mode: scroll round every text of 3 characters or more.
    void SetScrollMode(int mode);

public slots:
    void UpdateIndex();
    void StartSorll();
    void StopSorll();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Whether the full text is one that StartSorll scrolls; measures it
    // into textWidth_.
    bool MeasureAndQualify();

    int textOffset_ = 0;
    int textWidth_ = 0;
    bool scrollOnHover_ = false;
    QString scrollText_;
    QString fullText_;
    QTimer *timer_;
    int scrollMode_ = 0;
};

#endif
