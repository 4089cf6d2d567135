// Bezier paths, 2-D geometry, curve fitting, polygon clipping and booleans, arrow heads.
