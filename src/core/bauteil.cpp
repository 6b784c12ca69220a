// Circuit core model.
