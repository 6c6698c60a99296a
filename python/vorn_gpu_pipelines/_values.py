"""The Python types of the values the package takes and hands out."""

# Written with | and the built-in generics, so that making them imports nothing.

#: The value of an option or a record field as the package hands it out:
#: bool, int, str, or a tuple of str for a list.
OptionValue = bool | int | str | tuple[str, ...]
FieldValue = OptionValue

#: A value given for an option or field: a list may also be a list of str.
GivenValue = bool | int | str | list[str] | tuple[str, ...]
