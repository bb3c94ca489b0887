// The page area of the teletext view: the last rendered page stretched over
// the whole widget on a black fill of the chosen transparency. Pages are
// rendered by its worker (KvTeletextDrawPixmap) and taken only while the
// viewport counts as shown: from a show event to the next clear.
#ifndef TAVELLO_VIEWS_OVERLAYS_CAPTIONS_KV_TELETEXT_VIEWPORT_H
#define TAVELLO_VIEWS_OVERLAYS_CAPTIONS_KV_TELETEXT_VIEWPORT_H

#include "play/caption/caption_osd.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

class KvTeletextDrawPixmap;

class KvTeletextViewport : public QWidget {
    Q_OBJECT

public:
    explicit KvTeletextViewport(QWidget *parent = nullptr);
    // Stops the worker and waits for it.
    ~KvTeletextViewport() override;

    KvTeletextDrawPixmap *Worker() const { return m_worker; }
    void SetBitmap(unsigned short x, unsigned short y, Bitmap_T *bitmap);
    // The fill's alpha (0 stays 0) and the worker's; repaints.
    void SetAlpha(int alpha);
    void SetAlphaMode(int mode);
    int Alpha() const { return m_alpha; }
    bool IsShown() const { return m_shown; }
    // The page picture painted last (null before the first).
    const QPixmap &PagePicture() const { return m_pagePicture; }
    // What stays visible on a screen that cannot blend the fill over the
    // picture: the whole area when the fill is at least half opaque, else
    // the page's text boxes (TextBoxes).
    QRegion SolidPart() const;
    // The boxes of a page's text, shown stretched to shownSize: in each
    // 20-pixel row, the runs of columns that hold letters (opaque pixels)
    // or a colour other than black, runs less than a cell apart joined.
    static QRegion TextBoxes(const QImage &page, const QSize &shownSize);

public slots:
    // A rendered page: kept and painted while shown, else dropped.
    void DrawPixmapDone(QImage m_pix);
    // Clears the worker's page (and the controller's planes) and the
    // picture; pages are dropped until the next show.
    void ClearViewPort();

signals:
    // After a taken page has been painted (tests and benchmarks wait on
    // it).
    void PagePainted();
    // The page, the fill or the size changed, and with them SolidPart().
    void SolidPartChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FillPicture();

    KvTeletextDrawPixmap *m_worker;
    QPixmap m_pagePicture;
    QColor m_fillColour;
    int m_alpha = 255;
    bool m_shown = false;
    bool m_newPage = false;
};

#endif
