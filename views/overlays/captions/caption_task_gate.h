// Which subtitle overlays the caption task may still enter, and how many of
// its calls are inside each. The caption task reaches the overlay through
// direct connections, which can still be running while the GUI thread
// destroys it: a slot enters through a pass, which lets it in only for a
// live overlay (comparing addresses, never touching the overlay), and the
// overlay's end waits until every call let in has left.
#ifndef TAVELLO_VIEWS_OVERLAYS_CAPTIONS_CAPTION_TASK_GATE_H
#define TAVELLO_VIEWS_OVERLAYS_CAPTIONS_CAPTION_TASK_GATE_H

class CaptionTaskGate {
public:
    // Lets the call in when owner is open.
    explicit CaptionTaskGate(const void *owner);
    ~CaptionTaskGate();
    CaptionTaskGate(const CaptionTaskGate &) = delete;
    CaptionTaskGate &operator=(const CaptionTaskGate &) = delete;

    explicit operator bool() const { return m_owner != nullptr; }

    static void Open(const void *owner);
    // Nothing is let in any more; returns once every call let in has left.
    static void Close(const void *owner);

private:
    const void *m_owner = nullptr;
};

#endif
