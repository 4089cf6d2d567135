// The drawing in memory: elements, styles, layers, images, colours, filters and the edit layer.
