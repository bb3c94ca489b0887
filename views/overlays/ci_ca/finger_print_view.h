// The fingerprint that the conditional-access system orders over the
// picture: a text in a coloured box, or the text's character codes as a
// pattern of green dots at a random place. A transparent overlay that
// paints from its own copy of one fingerprint record, for the record's
// duration, blinking (200 ms on, 200 ms off) when the record says so.
// Each change (a record, a blink, the end, a new size) lays out what the
// paints draw, the dot pattern at a new random place, and the window's
// shape keeps to those pixels (drawn_pixels_shape.h).
#ifndef TAVELLO_VIEWS_OVERLAYS_CI_CA_FINGER_PRINT_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_CI_CA_FINGER_PRINT_VIEW_H

#include "overlays/ci_ca/timer_divisor.h"
#include "ui_finger_print_view.h"

#include "stick/app/ccamsg.h"

#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QWidget>

class QRandomGenerator;
class QTimer;

class FingerPrintView : public QWidget, public Ui_FingerPrintView {
    Q_OBJECT
public:
    static constexpr int kFlashMs = 200;
    static constexpr int kTextPointSize = 200;

    explicit FingerPrintView(QWidget *parent = nullptr);

    void RetranslateTexts();
    // Copies the record, stops the blinking of an earlier record and
    // draws the new one at once.
    void SetMessage(const CaMsgInfo_t *message);
    // A running timer starts over.
    void StartDurationTimer(int seconds);
    void StartFlashingTimer(int unused);
    // Ends the display: nothing is drawn, the overlay stays on screen.
    void StopDisplay();

    // Divides the timers' intervals (tests).
    void SetTimerDivisor(int divisor) { m_divisor.Set(divisor); }
    // The generator that places the dot pattern; null (the default) seeds
    // one from the clock at each paint.
    void SetRandomGenerator(QRandomGenerator *generator) { m_random = generator; }
    const CaMsgInfo_t &Message() const { return m_message; }
    QTimer *DurationTimer() const { return m_durationTimer; }
    QTimer *FlashingTimer() const { return m_flashingTimer; }
    bool VisiblePhase() const { return m_visiblePhase; }

signals:
    void DurationTimerExpireSig();
    void FlashingTimerExpireSig();

public slots:
    void DurationTimerExpireSlot();
    void FlashingTimerExpireSlot();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void InitMembers();
    void InitWindow();
    void ConnectSignals();
    // Lays out what the paints draw, shapes the window to it and repaints.
    void Redraw();
    // Each draws the record's picture when its size changed and places it
    // for the paints; false when the record draws nothing now.
    bool DrawTextFingerPrint();
    bool DrawDotFingerPrint();
    // The record's text, at most its length and the text field's size.
    QString Text() const;
    quint32 NextRandom(QRandomGenerator &clockSeeded);

    CaMsgInfo_t m_message;
    QTimer *m_durationTimer = nullptr;
    QTimer *m_flashingTimer = nullptr;
    bool m_visiblePhase = true;
    TimerDivisor m_divisor;
    QRandomGenerator *m_random = nullptr;
    // The held record's picture (its text box or its dot pattern) at its
    // size, and its drawn pixels: a blinking fingerprint shows the same
    // picture every 200 ms. Dropped with the record.
    QPixmap m_picture;
    QRegion m_pictureShape;
    // Where the paints draw the picture, while they draw it.
    QPoint m_pictureAt;
    bool m_pictureShown = false;
};

#endif
