#pragma once
// A flag held set for as long as a scope lives: a form's guard around the
// fills of its own controls, so that their change handlers stay quiet.

class TFlagScope
{
public:
    // Sets aFlag; the value it had comes back when the scope ends, also when
    // an exception passes.
    explicit TFlagScope(bool &aFlag);
    ~TFlagScope();
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &FFlag;
    bool FOld;
};
