/*
 * Finds the signals of a view through its meta-object and connects each one without arguments to a
 * single slot, which looks up the name of the emitting signal; Take hands over the names and
 * empties the list.
 */
#include "signal_log.h"

#include <QMetaMethod>

SignalLog::SignalLog(QObject *view) : QObject(view) {
    const QMetaObject *type = view->metaObject();
    const QMetaMethod record = metaObject()->method(metaObject()->indexOfSlot("Record()"));
    // Starting at methodOffset() leaves out what base classes such as QWidget declare.
    for (int index = type->methodOffset(); index < type->methodCount(); ++index) {
        const QMetaMethod method = type->method(index);
        if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 0) {
            connect(view, method, this, record);
        }
    }
}

QStringList SignalLog::Take() {
    QStringList taken;
    taken.swap(names_);
    return taken;
}

void SignalLog::Record() {
    // sender() and senderSignalIndex() are valid only while a signal is calling the slot, so
    // Record must not be called directly.
    names_ << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
}
