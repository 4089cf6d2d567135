// Stand-ins for the platform services: graphics, paths, archives, undo, defaults, filters.
