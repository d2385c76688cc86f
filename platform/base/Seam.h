// One replaceable instance of a platform boundary (the file store, the clock, the shell, the
// message box, the help viewer). The program uses current(); a test installs its own
// derived instance for a scope and the real one comes back afterwards. An object that keeps
// what current() gave it (the main dialog hands its clock and shell to the scheduler when it
// is built) keeps that instance for its life, so a test installs its own before building it.
#pragma once

template <class Boundary> class Seam {
public:
    static Boundary& current() { return *slot(); }

    // Installs replacement (nullptr for the real one) and returns the one it replaces.
    static Boundary* install(Boundary* replacement)
    {
        Boundary* previous = slot();
        slot() = replacement ? replacement : &real();
        return previous;
    }

private:
    // Never destroyed: the end of the process, when an exit handler still saves the settings,
    // may need it after the static objects made later than that handler are gone.
    static Boundary& real()
    {
        static Boundary* const instance = new Boundary;
        return *instance;
    }
    static Boundary*& slot()
    {
        static Boundary* active = &real();
        return active;
    }
};

// Installs a replacement for the lifetime of the guard.
template <class Boundary> class ScopedSeam {
public:
    explicit ScopedSeam(Boundary& replacement) : m_previous(Seam<Boundary>::install(&replacement))
    {
    }
    ~ScopedSeam() { Seam<Boundary>::install(m_previous); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    Boundary* m_previous;
};
