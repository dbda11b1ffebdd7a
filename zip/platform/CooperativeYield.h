// CooperativeYield: the point where long loops of the zip component let other work run.
#ifndef ZIP_PLATFORM_COOPERATIVEYIELD_H
#define ZIP_PLATFORM_COOPERATIVEYIELD_H

// The component's loops were written for a cooperative scheduler and yield
// once per pass. Here every archive runs on a thread of its own (or the
// caller's), preemptively scheduled, so the hook does nothing; it marks where
// a cancellation check could go.
inline void CooperativeYield() noexcept {}

#endif // ZIP_PLATFORM_COOPERATIVEYIELD_H
