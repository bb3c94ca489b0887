/*
 * Counts the live workers and gives their threads one body: a short sleep, then a signal.
 */
#include "page_switch_worker.h"

std::atomic<int> PageSwitchWorker::s_live{0};

PageSwitchWorker::PageSwitchWorker() : QThread(nullptr) {
    ++s_live;
}

PageSwitchWorker::~PageSwitchWorker() {
    --s_live;
}

int PageSwitchWorker::LiveCount() {
    return s_live.load();
}

void PageSwitchWorker::run() {
    QThread::usleep(20);
    emit resultReady();
}
