// The numbered choices of the engine's settings. The members that hold them stay int: the configuration
// file and the forms store and transfer the numbers, and values outside these lists are reported.
#pragma once

// m_iDisplayQuantity: what the field map, the line plot and the point evaluation show. The magnetic
// analyses give A, B, H, J and the relative permeability; the others belong to the electric problem.
enum FeaDisplayQuantity {
    kQuantityVectorPotential = 0,  // A, Wb/m
    kQuantityFluxDensity = 1,      // B, T
    kQuantityFieldIntensity = 2,   // H, A/m
    kQuantityScalarPotential = 3,  // V, volts
    kQuantityElectricField = 4,    // E, V/m
    kQuantityElectricFlux = 5,     // D, C/m²
    kQuantityCurrentDensity = 6,   // J, A/m²
    kQuantityPermeability = 7,     // relative permeability
    kQuantityPermittivity = 8,     // relative permittivity
};

// m_iLinePlotComponent: how a vector quantity is taken along a path.
enum FeaLinePlotComponent { kComponentMagnitude = 0, kComponentAlong = 1, kComponentAcross = 2 };

// m_iComputedField: the problem the model is built for; every analysis solves the magnetic one.
enum FeaComputedField { kElectricField = 0, kMagneticField = 1 };

// m_iCurrentDensity: how a component's current spreads over its triangles.
enum FeaCurrentDensity { kUniformCurrent = 0, kSkinEffectCurrent = 1, kFilamentCurrents = 2 };
