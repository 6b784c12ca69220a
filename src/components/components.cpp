// Component types placed on a board.
