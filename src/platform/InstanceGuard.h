#pragma once

// The test whether an earlier instance of the program runs for this user, held for the life
// of the instance. What an instance that crashed leaves behind does not count.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    // Takes the guard when no other instance holds it. Returns true when another instance
    // of this user already runs (the guard stays with it).
    virtual bool anotherInstanceRuns() = 0;
    virtual bool held() const = 0;
    // Lets go of the guard, at the instance's end.
    virtual void release() = 0;
};
