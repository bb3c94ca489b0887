// The teletext overlay: a tool bar (Exit, home, previous, next and last
// viewed page, a three-digit page field with "/899", five transparency
// steps, a hidden zoom button) above the page area (KvTeletextViewport).
// The page buttons and the field call the caption module's page functions
// and show its current page; each teletext bitmap of the controller goes to
// the page area. Two display modes: Full Screen (an opaque page) and
// Transparent (characters opaque over the video); the stored choice
// ("TeleTextSetting") is applied on every show. GUI thread only.
#ifndef TAVELLO_VIEWS_OVERLAYS_CAPTIONS_KV_TELETEXT_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_CAPTIONS_KV_TELETEXT_VIEW_H

#include "ui_kv_teletext_view.h"

#include "play/caption/caption_osd.h"

#include <QWidget>

class KvController;
class QTimer;

class KvTeletextView : public QWidget, public Ui_KvTeletextView {
    Q_OBJECT

public:
    static constexpr int kExitDelayMs = 500;

    explicit KvTeletextView(QWidget *parent = nullptr);
    // The page field reports its lost focus while it goes: not to the view.
    ~KvTeletextView() override;

    void RetranslateTexts();
    // Page field "100", its digits selected.
    void ResetPageEdit();
    void ClearViewPort();
    // The controller whose glyph planes the bitmaps point at (set by the
    // main window when it connects DrawBitmapSig).
    void SetController(KvController *controller);
    // Tests shorten the delay of the Exit signal.
    void SetExitDelay(int ms);
    bool IsPaletteFetched() const { return m_paletteFetched; }

public slots:
    void FullScreenActionSlot();
    void TransparentActionSlot();
    void SubtitleActionSlot();
    void DrawBitmapSlot(unsigned short x, unsigned short y, Bitmap_T *pBitmapFont);

signals:
    void ExitBtClickedSig();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void ExitActionSlot();
    void HomeBtClickedSlot();
    void prevBtClickedSlot();
    void nextBtClickedSlot();
    void backBtClickedSlot();
    void zoomBtClickedSlot();
    void PageEdited();
    void PageEditting(const QString &text);
    void PageChanaged(const QString &text);
    void AlphaComboBoxIndexChanage(const QString &text);

private:
    void ShowCurrentPage();
    // The display mode: viewport alpha, alpha mode, list index.
    void ApplyMode(int alpha, int alphaMode, int listIndex);

    bool m_paletteFetched = false;
    QTimer *m_exitTimer;
};

#endif
