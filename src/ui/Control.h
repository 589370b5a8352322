#pragma once

// What every control of a form can do.
class Control {
public:
    virtual ~Control() = default;

    virtual void setFocus() = 0;
    virtual bool hasFocus() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;
};
