// The design intervals of an overlay's timers, divided by a factor that
// tests raise so that blinking and display times pass quickly; 1 in the
// program.
#ifndef TAVELLO_VIEWS_OVERLAYS_CI_CA_TIMER_DIVISOR_H
#define TAVELLO_VIEWS_OVERLAYS_CI_CA_TIMER_DIVISOR_H

#include <algorithm>

class TimerDivisor {
public:
    // Values below 1 count as 1.
    void Set(int divisor) { m_divisor = std::max(1, divisor); }
    // At least 1 ms for a positive design interval.
    int Interval(int milliseconds) const {
        return milliseconds > 0 ? std::max(1, milliseconds / m_divisor) : 0;
    }

private:
    int m_divisor = 1;
};

#endif
