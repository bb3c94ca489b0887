// Makes the main window's connections by signature and keeps a record of
// each one (sender, signal, receiver, slot, type), so that the wiring can be
// compared with its table. The names recorded are those of the table: "the
// window" or the member (or "<widget> of <member>") the caller gives.
#ifndef TAVELLO_MAINWINDOW_SIGNAL_WIRING_H
#define TAVELLO_MAINWINDOW_SIGNAL_WIRING_H

#include <QByteArray>
#include <QString>
#include <Qt>

#include <vector>

class QObject;

struct WiringRecord {
    QString step; // the constructor step that made it
    QString sender;
    QByteArray signal; // normalised signature
    QString receiver;
    QByteArray slot; // normalised signature
    Qt::ConnectionType type;
};

class SignalWiring {
public:
    // Connects signal (a SIGNAL() text) of sender to slot (a SLOT() text)
    // of receiver and records it. Both objects must exist.
    void Connect(const QObject *sender, const char *senderName, const char *signal,
                 const QObject *receiver, const char *receiverName, const char *slot,
                 Qt::ConnectionType type = Qt::AutoConnection);

    // The constructor step whose connections follow.
    void SetStep(const char *step) { m_step = QString::fromUtf8(step); }

    const std::vector<WiringRecord> &Records() const { return m_records; }

private:
    QString m_step;
    std::vector<WiringRecord> m_records;
};

#endif
