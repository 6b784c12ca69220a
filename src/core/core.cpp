// Circuit core: components, wires, labels, macros and the board.
