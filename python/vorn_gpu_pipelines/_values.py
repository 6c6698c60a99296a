"""The Python types of the values the package takes and hands out."""

from typing import List, Tuple, Union

#: The value of an option or a record field as the package hands it out:
#: bool, int, str, or a tuple of str for a list.
OptionValue = Union[bool, int, str, Tuple[str, ...]]
FieldValue = OptionValue

#: A value given for an option or field: a list may also be a list of str.
GivenValue = Union[bool, int, str, List[str], Tuple[str, ...]]
