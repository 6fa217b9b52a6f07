// The layout of a study's section on a test fixture with a phase, a ground and a conduit.
#pragma once

// All three in use, the two conductors off the centre (the conduit's centre at y = 1 m).
template <class Fixture>
void UseStudyLayout(Fixture& s)
{
    constexpr double mm = 1e-3;
    s.Use({&s.phase, &s.ground, &s.conduit});
    s.phase.m_dCenterX = -8 * mm;
    s.ground.m_dCenterX = 9 * mm;
    s.ground.m_dCenterY = 1.0 - 5 * mm;
}
