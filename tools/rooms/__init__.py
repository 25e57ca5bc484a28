"""The room generator: writes every shipped level chunk under data/levels/."""
