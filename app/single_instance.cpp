#include "single_instance.h"

#include <QDebug>
#include <QSharedMemory>

namespace {

constexpr int kSegmentBytes = 1;
constexpr int kClearingAttempts = 2;

QSharedMemory *g_instanceSegment = nullptr;

} // namespace

bool CheckSingleInstance(const QString &applicationName) {
    if (g_instanceSegment != nullptr) {
        return true;
    }
    g_instanceSegment =
        new QSharedMemory(QStringLiteral("MarvendelSingleApplication_") + applicationName);
    // Attaching and detaching again removes a segment that nobody holds any
    // more (its instance crashed).
    for (int i = 0; i < kClearingAttempts; ++i) {
        if (g_instanceSegment->attach(QSharedMemory::ReadOnly)) {
            g_instanceSegment->detach();
        }
    }
    if (g_instanceSegment->create(kSegmentBytes, QSharedMemory::ReadWrite)) {
        return true;
    }
    if (g_instanceSegment->error() != QSharedMemory::AlreadyExists) {
        qDebug().noquote() << QStringLiteral("single-instance guard: ") +
                                  g_instanceSegment->errorString();
    }
    return false;
}

void ReleaseSingleInstance() {
    delete g_instanceSegment;
    g_instanceSegment = nullptr;
}
