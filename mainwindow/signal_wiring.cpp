/*
 * Makes each connection from signature texts and appends a matching record, labelled with the step
 * set last through SetStep.
 */
#include "signal_wiring.h"

#include <QMetaObject>
#include <QObject>

namespace {

// SIGNAL() and SLOT() put a digit before the signature.
QByteArray Signature(const char *method) {
    // Skips that digit, so a plain signature would lose its first letter. Normalising makes "f(
    // const QString & )" and "f(QString)" compare equal.
    return QMetaObject::normalizedSignature(method + 1);
}

} // namespace

void SignalWiring::Connect(const QObject *sender, const char *senderName, const char *signal,
                           const QObject *receiver, const char *receiverName, const char *slot,
                           Qt::ConnectionType type) {
    Q_ASSERT(sender && receiver);
    QObject::connect(sender, signal, receiver, slot, type);
    m_records.push_back({m_step, QString::fromUtf8(senderName), Signature(signal),
                         QString::fromUtf8(receiverName), Signature(slot), type});
}
